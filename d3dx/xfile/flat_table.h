// A hash table from 64-bit keys to 32-bit values in two flat arrays, for the loaders' one-pass
// matching (split vertices by file vertex and normal, face edges by their two points).
//
// Internal to d3dx/xfile/ and d3dx/load/. Open addressing with linear probing: no allocation per
// entry (a node-based map allocates one per insert, which is most of its cost), and Reset clears
// it in one sweep so that a table kept between loads (d3dx/xfile/kept.h) is reused as it is.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

class XFlatTable {
public:
    // Empties the table and makes room for about `expected` keys before it has to grow.
    void Reset(std::size_t expected) {
        std::size_t size = 16;
        while (size < expected * 2) size *= 2;
        keys_.assign(size, kEmpty);
        values_.resize(size);
        used_ = 0;
    }

    // The value stored for key. A new key is stored with `fresh` and reported through inserted.
    // The reference is valid until the next call.
    std::uint32_t& Find(std::uint64_t key, std::uint32_t fresh, bool& inserted) {
        if ((used_ + 1) * 2 > keys_.size()) Grow();
        std::size_t mask = keys_.size() - 1;
        for (std::size_t i = Hash(key) & mask;; i = (i + 1) & mask) {
            if (keys_[i] == key) {
                inserted = false;
                return values_[i];
            }
            if (keys_[i] == kEmpty) {
                keys_[i] = key;
                values_[i] = fresh;
                ++used_;
                inserted = true;
                return values_[i];
            }
        }
    }

    // Frees what grew past the limit of memory kept between loads.
    void Trim(std::size_t limitBytes) {
        if (keys_.capacity() * (sizeof(std::uint64_t) + sizeof(std::uint32_t)) <= limitBytes) return;
        std::vector<std::uint64_t>().swap(keys_);
        std::vector<std::uint32_t>().swap(values_);
        used_ = 0;
    }

private:
    // No key the loaders make is all ones: both halves would have to be 0xffffffff, which no
    // vertex or point index reaches.
    static constexpr std::uint64_t kEmpty = ~static_cast<std::uint64_t>(0);

    static std::size_t Hash(std::uint64_t key) {
        key ^= key >> 29;
        key *= 0xbf58476d1ce4e5b9ull;
        key ^= key >> 32;
        return static_cast<std::size_t>(key);
    }

    void Grow() {
        std::vector<std::uint64_t> keys;
        std::vector<std::uint32_t> values;
        keys.swap(keys_);
        values.swap(values_);
        keys_.assign(keys.empty() ? 16 : keys.size() * 2, kEmpty);
        values_.resize(keys_.size());
        used_ = 0;
        std::size_t mask = keys_.size() - 1;
        for (std::size_t j = 0; j < keys.size(); ++j) {
            if (keys[j] == kEmpty) continue;
            std::size_t i = Hash(keys[j]) & mask;
            while (keys_[i] != kEmpty) i = (i + 1) & mask;
            keys_[i] = keys[j];
            values_[i] = values[j];
            ++used_;
        }
    }

    std::vector<std::uint64_t> keys_;
    std::vector<std::uint32_t> values_;
    std::size_t used_ = 0;
};
