// GAV_AVX2_CLONES: a renderer built twice on x86-64, once for AVX2 and once
// for any CPU, the loader picking the one the machine runs; elsewhere (the
// web page's WebAssembly has no such clones) it is built once.
#pragma once

#if defined(__x86_64__)
#define GAV_AVX2_CLONES __attribute__((target_clones("avx2", "default")))
#else
#define GAV_AVX2_CLONES
#endif
