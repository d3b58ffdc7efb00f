#ifndef SUPPORT_BEFOREPLACING_H
#define SUPPORT_BEFOREPLACING_H

// Acts right before the process next gives a file the armed name by
// renameat2(2), link(2) or linkat(2), the calls that put a written file in
// place without replacing: as another program may make a file of that
// name in the moment between a save's look at the name and its write. The
// action may also fail the call with an error number, as a file system
// that knows no such call would.
//
// Defines these functions for the process; each still does what it was
// asked unless the action fails it. Qt's calls reach them only once the
// program exports them (tests/CMakeLists.txt). Defines no rename(), so it
// goes beside afterrename.h. Include it in one source file of a test
// program only. GUI thread only, one action at a time.

#include <dlfcn.h>

#include <cerrno>
#include <functional>
#include <string>
#include <utility>

namespace beforeplacing {

struct Armed
{
    std::string name;
    // 0 to go on with the call, or the error number it fails with.
    std::function<int()> action;
};

inline Armed &armed()
{
    static Armed pending;
    return pending;
}

// The action's error number when the call names the armed file, else 0.
inline int actBefore(const char *to)
{
    Armed &pending = armed();
    if (!pending.action || !to || pending.name != to)
        return 0;
    // Taken first: the action may place files of its own.
    const std::function<int()> action = std::exchange(pending.action, nullptr);
    return action();
}

template <typename Function>
Function real(const char *name)
{
    return reinterpret_cast<Function>(dlsym(RTLD_NEXT, name));
}

} // namespace beforeplacing

extern "C" int renameat2(int fromFolder, const char *from, int toFolder, const char *to, unsigned int flags) noexcept
{
    using Call = int (*)(int, const char *, int, const char *, unsigned int);
    static const auto call = beforeplacing::real<Call>("renameat2");
    if (const int error = beforeplacing::actBefore(to)) {
        errno = error;
        return -1;
    }
    return call(fromFolder, from, toFolder, to, flags);
}

extern "C" int link(const char *from, const char *to) noexcept
{
    using Call = int (*)(const char *, const char *);
    static const auto call = beforeplacing::real<Call>("link");
    if (const int error = beforeplacing::actBefore(to)) {
        errno = error;
        return -1;
    }
    return call(from, to);
}

extern "C" int linkat(int fromFolder, const char *from, int toFolder, const char *to, int flags) noexcept
{
    using Call = int (*)(int, const char *, int, const char *, int);
    static const auto call = beforeplacing::real<Call>("linkat");
    if (const int error = beforeplacing::actBefore(to)) {
        errno = error;
        return -1;
    }
    return call(fromFolder, from, toFolder, to, flags);
}

// Arms the action for the next call that places a file at `path`; disarms
// it when it goes, whether or not it ran.
class BeforePlacing
{
public:
    BeforePlacing(const std::string &path, std::function<int()> action)
    {
        beforeplacing::armed() = {path, [this, action = std::move(action)] {
                                      m_ran = true;
                                      return action();
                                  }};
    }
    ~BeforePlacing() { beforeplacing::armed() = {}; }

    BeforePlacing(const BeforePlacing &) = delete;
    BeforePlacing &operator=(const BeforePlacing &) = delete;

    // The file was placed, or tried to be, and the action ran: without it a
    // test proves nothing.
    bool ran() const { return m_ran; }

private:
    bool m_ran = false;
};

#endif // SUPPORT_BEFOREPLACING_H
