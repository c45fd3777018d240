#include "platform/FreedMemory.h"

#include <malloc.h>

// glibc gives back the free end of the main heap and every whole free page inside its arenas.
void ReturnFreedMemory() {
    malloc_trim(0);
}
