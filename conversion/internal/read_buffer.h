#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>

namespace qx::conversion {

// A buffer for reads of a map, its bytes not zeroed first. On Linux a long
// one has its pages mapped in one call: each page the first read into it
// touched would cost a fault of its own, which on a virtual machine is dear
// (a 256 KiB read into a new buffer took 800 µs on the machine the benchmarks
// run on, 520 µs with the pages mapped first).
std::unique_ptr<std::uint8_t[]> newReadBuffer(std::size_t size);

}  // namespace qx::conversion
