#pragma once
#include <cstdint>
#include <vector>

namespace Engine {

// One per live instance: the live instances of one per-application service, each under a serial number unique
// over the process's life. Handles carry the serial instead of a pointer, so a handle that outlives its
// application resolves to nothing instead of to freed memory.
template <class T>
class LiveRegistry {
public:
    static uint32_t Add(T* instance) {
        const uint32_t serial = ++LastSerial();
        Entries().push_back({serial, instance});
        return serial;
    }
    static void Remove(const T* instance) {
        std::erase_if(Entries(), [instance](const Entry& e) { return e.instance == instance; });
    }
    static T* Find(uint32_t serial) {
        for (const Entry& e : Entries())
            if (e.serial == serial) return e.instance;
        return nullptr;
    }

private:
    struct Entry {
        uint32_t serial;
        T* instance;
    };
    static std::vector<Entry>& Entries() {
        static std::vector<Entry> entries;
        return entries;
    }
    static uint32_t& LastSerial() {
        static uint32_t last = 0;
        return last;
    }
};

}  // namespace Engine
