#ifndef SANITIZERS_H
#define SANITIZERS_H

// Which sanitizer the file is compiled under, the same way for every
// compiler: GCC says it with macros of its own, clang only answers
// __has_feature. Code that must step aside for a sanitizer (a pool that
// would hide each block from the address sanitizer, a function chosen
// before the thread sanitizer is set up) tests these, never the compiler's
// macros, so that both compilers build the same program.
//
// LOOMDRAW_ADDRESS_SANITIZER and LOOMDRAW_THREAD_SANITIZER are 1 under the
// sanitizer and 0 otherwise: test them with #if.

#if defined(__has_feature)
#define LOOMDRAW_HAS_FEATURE(feature) __has_feature(feature)
#else
#define LOOMDRAW_HAS_FEATURE(feature) 0
#endif

#if defined(__SANITIZE_ADDRESS__) || LOOMDRAW_HAS_FEATURE(address_sanitizer)
#define LOOMDRAW_ADDRESS_SANITIZER 1
#else
#define LOOMDRAW_ADDRESS_SANITIZER 0
#endif

#if defined(__SANITIZE_THREAD__) || LOOMDRAW_HAS_FEATURE(thread_sanitizer)
#define LOOMDRAW_THREAD_SANITIZER 1
#else
#define LOOMDRAW_THREAD_SANITIZER 0
#endif

#endif // SANITIZERS_H
