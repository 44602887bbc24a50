// Reference counting for every engine object: created with one reference,
// autorelease hands that reference to the pool drained at the end of a frame.
#pragma once

namespace engine {

class Node;

class Ref {
public:
    Ref(const Ref&) = delete;
    Ref& operator=(const Ref&) = delete;
    virtual ~Ref();

    void retain();
    void release();
    Ref* autorelease();
    unsigned getReferenceCount() const { return refCount_; }

protected:
    Ref() = default;

private:
    unsigned refCount_ = 1;
};

// Member-function selectors. A subclass method converts to these with
// static_cast (single, non-virtual inheritance from Ref), which the
// templates and macros below do for the caller.
using SEL_SCHEDULE = void (Ref::*)(float);
using SEL_MenuHandler = void (Ref::*)(Ref*);
using SEL_CallFunc = void (Ref::*)();
using SEL_CallFuncN = void (Ref::*)(Node*);
using SEL_CallFuncND = void (Ref::*)(Node*, void*);

#define schedule_selector(SEL) static_cast<::engine::SEL_SCHEDULE>(&SEL)
#define menu_selector(SEL) static_cast<::engine::SEL_MenuHandler>(&SEL)
#define callfunc_selector(SEL) static_cast<::engine::SEL_CallFunc>(&SEL)
#define callfuncN_selector(SEL) static_cast<::engine::SEL_CallFuncN>(&SEL)
#define callfuncND_selector(SEL) static_cast<::engine::SEL_CallFuncND>(&SEL)

// Keeps one reference for the lifetime of a scope (or a member).
template <class T> class RefPtr {
public:
    RefPtr() = default;
    explicit RefPtr(T* p) : p_(p) {
        if (p_) p_->retain();
    }
    RefPtr(const RefPtr& o) : RefPtr(o.p_) {}
    RefPtr& operator=(const RefPtr& o) {
        reset(o.p_);
        return *this;
    }
    ~RefPtr() { reset(); }
    void reset(T* p = nullptr) {
        if (p) p->retain();
        if (p_) p_->release();
        p_ = p;
    }
    T* get() const { return p_; }
    T* operator->() const { return p_; }
    explicit operator bool() const { return p_ != nullptr; }

private:
    T* p_ = nullptr;
};

} // namespace engine
