#pragma once
// An array that several owners may share read-only, counted by reference: copying it shares the
// storage, and every change goes through Mutable(), which first takes a copy of its own when the
// storage is shared. Models loaded from one file share their cells and meshes this way, and a model
// that recolours or re-meshes never changes what the others see.
//
// Reading never copies. Storage grows without zero-filling (T must be trivially copyable), so a
// mesher can size its output once and write every element.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <memory>
#include <type_traits>
#include <utility>
#include <vector>

// An allocator that leaves new elements of a resize uninitialised instead of zero-filling them.
template <typename T>
struct UninitialisedAllocator : std::allocator<T> {
    template <typename U>
    struct rebind {
        using other = UninitialisedAllocator<U>;
    };
    UninitialisedAllocator() = default;
    template <typename U>
    UninitialisedAllocator(const UninitialisedAllocator<U>&) noexcept
    {
    }
    template <typename U, typename... Args>
    void construct(U* p, Args&&... args)
    {
        if constexpr (sizeof...(Args) == 0) {
            ::new (static_cast<void*>(p)) U;
        } else {
            ::new (static_cast<void*>(p)) U(std::forward<Args>(args)...);
        }
    }
};

template <typename T>
class SharedArray {
    static_assert(std::is_trivially_copyable_v<T>, "SharedArray holds plain values");

public:
    using Storage = std::vector<T, UninitialisedAllocator<T>>;

    SharedArray() = default;
    SharedArray(std::initializer_list<T> values) { assign(values.begin(), values.end()); }
    explicit SharedArray(Storage&& values) { *this = std::move(values); }

    SharedArray& operator=(std::initializer_list<T> values)
    {
        assign(values.begin(), values.end());
        return *this;
    }
    // Takes the values over as storage of its own.
    SharedArray& operator=(Storage&& values)
    {
        m_storage = values.empty() ? nullptr : std::make_shared<Storage>(std::move(values));
        ++m_version;
        return *this;
    }

    size_t size() const { return m_storage ? m_storage->size() : 0; }
    bool empty() const { return size() == 0; }
    const T* data() const { return m_storage ? m_storage->data() : nullptr; }
    const T* begin() const { return data(); }
    const T* end() const { return data() + size(); }
    const T& operator[](size_t i) const { return (*m_storage)[i]; }

    // Fresh storage of its own; other sharers keep theirs.
    void assign(size_t count, const T& value) { *this = Storage(count, value); }
    template <typename It>
    void assign(It first, It last)
    {
        *this = Storage(first, last);
    }
    // Lets go of the storage (it is freed when the last sharer lets go).
    void clear()
    {
        m_storage.reset();
        ++m_version;
    }
    void shrink_to_fit() {}

    // The storage to change in place: a copy of its own first when others share it.
    Storage& Mutable()
    {
        if (!m_storage) {
            m_storage = std::make_shared<Storage>();
        } else if (m_storage.use_count() > 1) {
            m_storage = std::make_shared<Storage>(*m_storage);
        }
        ++m_version;
        return *m_storage;
    }

    bool SharesStorageWith(const SharedArray& other) const { return m_storage && m_storage == other.m_storage; }
    // Owners of the storage (0 when empty).
    long UseCount() const { return m_storage ? m_storage.use_count() : 0; }
    // Changes with every assignment or call of Mutable(), so a cache built from the values can tell
    // whether they may have changed since.
    uint64_t Version() const { return m_version; }

    friend bool operator==(const SharedArray& a, const SharedArray& b)
    {
        return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin());
    }
    friend bool operator==(const SharedArray& a, const std::vector<T>& b)
    {
        return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin());
    }

private:
    std::shared_ptr<Storage> m_storage;
    uint64_t m_version = 0;
};
