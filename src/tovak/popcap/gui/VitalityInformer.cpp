/*
 * Keeps one heap token per watched object, which the object marks dead on destruction and
 * whichever holder lets go last deletes.
 */
#include "tovak/popcap/gui/VitalityInformer.h"

namespace tovak {

VitalityInformer::~VitalityInformer()
{
    if (!token_)
        return;
    token_->alive = false;
    if (--token_->count <= 0)
        delete token_;
}

VitalityToken* VitalityInformer::acquire_token()
{
    if (!token_) {
        token_ = new VitalityToken;
        // One count for this object and one for the watcher asking.
        token_->count = 2;
    } else {
        ++token_->count;
    }
    return token_;
}

VitalityRef::VitalityRef(const VitalityRef& other) : token_(other.token_)
{
    if (token_)
        ++token_->count;
}

VitalityRef& VitalityRef::operator=(const VitalityRef& other)
{
    if (this != &other) {
        release();
        // If both refs share a token, the other's count keeps it alive through this release.
        token_ = other.token_;
        if (token_)
            ++token_->count;
    }
    return *this;
}

void VitalityRef::release()
{
    if (token_ && --token_->count <= 0)
        delete token_;
    token_ = nullptr;
}

} // namespace tovak
