// The keyboard snapshot: 256 levels by key code, all up without the focus.
#include "platform/keyboard.h"

#include <cstdint>
#include <cstring>

#include "platform/device.h"
#include "platform/internal.h"

namespace {
std::uint8_t snapshot[256];
}

int ReadKeyboard() {
    std::uint8_t keys[256];
    if (!CurrentDevice().ReadKeys(keys)) {
        std::memset(snapshot, 0, sizeof snapshot);
        return 0;
    }
    std::memcpy(snapshot, keys, sizeof snapshot);
    return 1;
}

int IsKeyDown(int key_code) {
    if (key_code < 0 || key_code > 255) return 0;
    return snapshot[key_code] ? 128 : 0;
}

void ResetKeyboard() {
    std::memset(snapshot, 0, sizeof snapshot);
}
