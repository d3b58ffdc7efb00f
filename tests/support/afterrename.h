#ifndef SUPPORT_AFTERRENAME_H
#define SUPPORT_AFTERRENAME_H

// Acts right after the next rename(2) of the process has put a file in
// place, as another program may in the moment after an atomic save: the
// file at the path is then no longer the one the save wrote.
//
// Defines the process's rename(), which the C library's callers (Qt's
// QSaveFile among them, when it replaces an existing file) reach in place
// of the library's own once the program exports it (tests/CMakeLists.txt);
// every rename still happens as asked. Include it in one source file of a
// test program only. GUI thread only, one action at a time.

#include <dlfcn.h>

#include <cstdio>
#include <functional>
#include <utility>

namespace afterrename {

inline std::function<void()> &pendingAction()
{
    static std::function<void()> action;
    return action;
}

} // namespace afterrename

extern "C" int rename(const char *from, const char *to) noexcept
{
    using Rename = int (*)(const char *, const char *);
    static const auto real = reinterpret_cast<Rename>(dlsym(RTLD_NEXT, "rename"));
    const int result = real(from, to);
    if (result == 0 && afterrename::pendingAction()) {
        // Taken first: the action may rename files of its own.
        const std::function<void()> action = std::exchange(afterrename::pendingAction(), nullptr);
        action();
    }
    return result;
}

// Arms the action for the next rename that succeeds; disarms it when it
// goes, whether or not it ran.
class AfterRename
{
public:
    explicit AfterRename(std::function<void()> action)
    {
        afterrename::pendingAction() = [this, action = std::move(action)] {
            m_ran = true;
            action();
        };
    }
    ~AfterRename() { afterrename::pendingAction() = nullptr; }

    AfterRename(const AfterRename &) = delete;
    AfterRename &operator=(const AfterRename &) = delete;

    // A rename took place and the action ran: without it a test proves
    // nothing.
    bool ran() const { return m_ran; }

private:
    bool m_ran = false;
};

#endif // SUPPORT_AFTERRENAME_H
