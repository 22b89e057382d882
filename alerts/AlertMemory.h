#pragma once
// Where fired alerts are kept: the nodes of the fired and log lists and the alerts' cells. A busy run
// fires thousands of alerts a second on the stream threads, and the log keeps them all; memory new to
// the process is expensive on its first touch (a page fault each page), so this memory is taken from
// the system in blocks whose pages are made present at once, and what the box lets go is used again.
// Thread-safe; lives until the process ends.
#include <memory_resource>

std::pmr::memory_resource& AlertMemory();
