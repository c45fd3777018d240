#include "platform/FreedMemory.h"

#include <malloc.h>

// The C runtime's heap decommits what it holds free.
void ReturnFreedMemory() {
    _heapmin();
}
