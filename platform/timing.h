// Fixed pauses. Nothing happens while one runs: no frame, no event, no key.
#pragma once

void Delay(int milliseconds);
