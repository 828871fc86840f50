#pragma once
// Lets holders that do not own an object find out, before each use, whether it still exists.
// The liveness token is shared by the object and its watchers; the counts are plain integers
// (controls live on the main thread only).
namespace tovak {

struct VitalityToken {
    int count = 0;
    bool alive = true;
};

class VitalityInformer {
public:
    VitalityInformer() = default;
    VitalityInformer(const VitalityInformer&) = delete;
    VitalityInformer& operator=(const VitalityInformer&) = delete;
    virtual ~VitalityInformer();

    // A share of the token for a new watcher (created with count 2 on first use).
    VitalityToken* acquire_token();

private:
    VitalityToken* token_ = nullptr;
};

// A watcher's share of a token.
class VitalityRef {
public:
    VitalityRef() = default;
    explicit VitalityRef(VitalityInformer& informer) : token_(informer.acquire_token()) {}
    VitalityRef(const VitalityRef& other);
    VitalityRef& operator=(const VitalityRef& other);
    ~VitalityRef() { release(); }

    bool alive() const { return token_ && token_->alive; }

private:
    void release();
    VitalityToken* token_ = nullptr;
};

} // namespace tovak
