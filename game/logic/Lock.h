#pragma once
// The one lock of the game logic. The action bus, the object tree and the saved games are used by
// the main thread and by the workers of a threaded scene change and of the scene preparers; each of
// their operations holds this lock. It is re-entrant, so a handler may fire, connect or change the
// tree from inside a dispatch.
#include <mutex>

namespace tovak::popcap_game::logic {

std::recursive_mutex& game_logic_mutex();

namespace detail {
// How many times the calling thread holds the game-logic lock through GameLogicLock.
inline thread_local int game_logic_holds = 0;
} // namespace detail

// Holds the game-logic lock (the mutex given is game_logic_mutex()) for its scope.
class GameLogicLock {
public:
    explicit GameLogicLock(std::recursive_mutex& mutex) : mutex_(mutex)
    {
        mutex_.lock();
        ++detail::game_logic_holds;
    }
    ~GameLogicLock()
    {
        --detail::game_logic_holds;
        mutex_.unlock();
    }
    GameLogicLock(const GameLogicLock&) = delete;
    GameLogicLock& operator=(const GameLogicLock&) = delete;

private:
    std::recursive_mutex& mutex_;
};

// Gives up every hold the calling thread has on the game-logic lock for its scope, and takes them
// all again at its end. A thread that waits for a worker which itself needs the lock (a scene
// preparer's builder adds objects to its scene) waits inside one, or the two would wait for each
// other.
class GameLogicUnlock {
public:
    GameLogicUnlock() : holds_(detail::game_logic_holds)
    {
        detail::game_logic_holds = 0;
        for (int i = 0; i < holds_; ++i)
            game_logic_mutex().unlock();
    }
    ~GameLogicUnlock()
    {
        for (int i = 0; i < holds_; ++i)
            game_logic_mutex().lock();
        detail::game_logic_holds = holds_;
    }
    GameLogicUnlock(const GameLogicUnlock&) = delete;
    GameLogicUnlock& operator=(const GameLogicUnlock&) = delete;

private:
    int holds_;
};

} // namespace tovak::popcap_game::logic
