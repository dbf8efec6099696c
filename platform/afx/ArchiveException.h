#pragma once
// Framework exceptions for archive and file errors.
// Contract: thrown by Archive, FileStream and MemoryStream on the calling thread
// (any thread that owns the archive); caught where documents and side files are
// opened or saved. They carry a cause code and the name of the file involved.
#include <stdexcept>
#include <string>

// An archive could not be read or written: damaged or truncated data, an unknown
// class, a schema the class refuses, or use in the wrong direction.
class ArchiveException : public std::runtime_error {
public:
    enum Cause {
        None = 0,
        Generic,
        ReadOnly,      // write to a loading archive
        EndOfFile,     // the data ends before a value is complete
        WriteOnly,     // read from a storing archive
        BadIndex,      // an object or class tag names no entry of the map
        BadClass,      // an unknown class, or an object of an unexpected class
        BadSchema,     // a stored schema the class does not accept
    };

    explicit ArchiveException(Cause cause, std::string fileName = {});

    Cause GetCause() const { return m_cause; }
    const std::string& GetFileName() const { return m_fileName; }

    static const char* CauseText(Cause cause);

private:
    Cause m_cause;
    std::string m_fileName;
};
