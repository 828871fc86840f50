#pragma once
// The saved states of a graphics. A drawing context is made afresh for every frame and the widget
// tree's walk saves a state at every level, so the first few states are held inside the stack
// itself and only a deeper walk takes memory from the heap.
#include <cstddef>
#include <new>
#include <type_traits>
#include <vector>

namespace Sexy {

template <class State, std::size_t InlineCount>
class StateStack {
    static_assert(std::is_trivially_copyable_v<State> && std::is_trivially_destructible_v<State>);

public:
    StateStack() = default;
    StateStack(const StateStack& other) : overflow_(other.overflow_), size_(other.size_)
    {
        for (std::size_t i = 0; i < size_ && i < InlineCount; ++i)
            new (slot(i)) State(*other.at(i));
    }
    StateStack& operator=(const StateStack& other)
    {
        if (this != &other) {
            overflow_ = other.overflow_;
            size_ = other.size_;
            for (std::size_t i = 0; i < size_ && i < InlineCount; ++i)
                new (slot(i)) State(*other.at(i));
        }
        return *this;
    }

    bool empty() const { return size_ == 0; }
    std::size_t size() const { return size_; }

    void push(const State& state)
    {
        if (size_ < InlineCount)
            new (slot(size_)) State(state);
        else
            overflow_.push_back(state);
        ++size_;
    }
    // The last state pushed; the stack must not be empty.
    const State& top() const { return size_ <= InlineCount ? *at(size_ - 1) : overflow_.back(); }
    void pop()
    {
        if (size_ > InlineCount)
            overflow_.pop_back();
        --size_;
    }

private:
    State* slot(std::size_t i) { return reinterpret_cast<State*>(storage_) + i; }
    const State* at(std::size_t i) const { return std::launder(reinterpret_cast<const State*>(storage_) + i); }

    alignas(State) unsigned char storage_[sizeof(State) * InlineCount];
    std::vector<State> overflow_;
    std::size_t size_ = 0;
};

} // namespace Sexy
