#pragma once
// File errors raised by FileStream (and by callers that open files themselves).
// Contract: thrown on the thread doing the I/O; carries a cause code, the
// operating system's error number and the file name.
#include <stdexcept>
#include <string>

class FileException : public std::runtime_error {
public:
    enum Cause {
        None = 0,
        Generic,
        FileNotFound,
        BadPath,
        TooManyOpenFiles,
        AccessDenied,
        InvalidFile,     // operation on a stream that is not open
        DirectoryFull,
        BadSeek,
        HardIO,
        SharingViolation,
        DiskFull,
        EndOfFile,
    };

    // text, when given, says what went wrong in place of the system's words for osError.
    FileException(Cause cause, int osError, std::string fileName, const std::string& text = {});

    Cause GetCause() const { return m_cause; }
    int GetOsError() const { return m_osError; }
    const std::string& GetFileName() const { return m_fileName; }

    // Maps an errno value to the nearest cause.
    static Cause CauseFromErrno(int err);
    static FileException FromErrno(int err, const std::string& fileName);

private:
    Cause m_cause;
    int m_osError;
    std::string m_fileName;
};
