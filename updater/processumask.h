#ifndef PROCESSUMASK_H
#define PROCESSUMASK_H

#include <QString>

#include <sys/types.h>

// The process's file mode creation mask, read without being set. umask()
// reads the mask only by replacing it, and while it is replaced every file
// that another thread creates gets the wrong mode; so the mask is read from
// the "Umask:" line of the process's status file. Where the file or the
// line is missing (no /proc, kernels before 4.7), a child process reports
// its own mask, which it inherited: its umask() call changes nothing here.
// Where that fails too, 077: the most a new file gives away is nothing.
//
// `statusPath` is the status file, the process's own unless a test names
// another. No state.
mode_t processUmask(const QString &statusPath = QStringLiteral("/proc/self/status"));

#endif // PROCESSUMASK_H
