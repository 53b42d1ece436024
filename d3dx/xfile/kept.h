// Working memory that the .x reader and the loaders keep from one load to the next.
//
// Internal to d3dx/xfile/ and d3dx/load/. A large model needs several arrays of hundreds of
// kilobytes for a moment (the file's bytes, the document's values, face and vertex lists).
// Heaps hand blocks that large back to the system when they are freed (Wine's does above about
// 100 KB), so every load would fault in fresh, zeroed pages for them; on a virtual machine that
// costs more than the parsing itself. Each such group of arrays lives in one Kept<T>, cleared but
// not freed between loads. A step borrows it through KeptLease; when it is already borrowed (a
// loader called from another thread, or from inside an allocator callback of a hierarchy load)
// the lease hands out a fresh private copy instead, so the sharing is never visible. Arrays that
// grew past kKeptBytesLimit are freed when given back, so one huge file does not pin its memory.
#pragma once

#include <atomic>
#include <cstddef>
#include <memory>
#include <vector>

const std::size_t kKeptBytesLimit = 16u * 1024u * 1024u;

template <class T>
struct Kept {
    std::atomic<bool> busy{false};
    T value;
};

// Frees one kept array when it holds more than the limit; otherwise keeps its capacity.
template <class E>
void TrimKept(std::vector<E>& v) {
    if (v.capacity() * sizeof(E) > kKeptBytesLimit) std::vector<E>().swap(v);
}

// T must provide void Trim(): give back what is over the limit, keep the rest for next time.
template <class T>
class KeptLease {
public:
    explicit KeptLease(Kept<T>& kept) : kept_(kept.busy.exchange(true) ? nullptr : &kept) {
        if (!kept_) own_.reset(new T());
    }
    ~KeptLease() {
        if (!kept_) return;
        kept_->value.Trim();
        kept_->busy.store(false);
    }
    KeptLease(const KeptLease&) = delete;
    KeptLease& operator=(const KeptLease&) = delete;
    T& operator*() { return kept_ ? kept_->value : *own_; }
    T* operator->() { return &**this; }

private:
    Kept<T>* kept_;
    std::unique_ptr<T> own_;
};
