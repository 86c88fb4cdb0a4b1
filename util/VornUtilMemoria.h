#pragma once
// Page handling of large buffers that are written once from start to end (a long print run's job).

// Makes the whole memory pages from De to Ate resident and writable at once, which the system does
// far more cheaply than page by page on their first writes; nothing when it cannot (the pages then
// come as they are written).
void TornarResidente(const void* De, const void* Ate);
