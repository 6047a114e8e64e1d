// The device switch shared by both backends.
#include "platform/device.h"

namespace {

NullDevice null_device;
Device* current = &null_device;

}  // namespace

Device& CurrentDevice() {
    return *current;
}

void InstallDevice(Device* device) {
    current = device ? device : &null_device;
}
