#pragma once

// Hands memory that the program has freed back to the system, where the allocator still keeps
// it for reuse. After a scan or a listing of a large tree that is megabytes of their scratch,
// resident for as long as the window stays open. Cheap: one walk over the free lists.
void ReturnFreedMemory();
