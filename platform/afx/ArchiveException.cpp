/*
 * Turns an archive error into an exception whose text joins the wording for its cause and, when
 * known, the file name: EndOfFile with "a.dat" gives "unexpected end of file: a.dat".
 */
#include "platform/afx/ArchiveException.h"

namespace {
std::string Describe(ArchiveException::Cause cause, const std::string& fileName)
{
    std::string text = ArchiveException::CauseText(cause);
    if (!fileName.empty())
        text += ": " + fileName;
    return text;
}
}

// The base is initialised before the members, so Describe reads fileName before it is moved into
// m_fileName.
ArchiveException::ArchiveException(Cause cause, std::string fileName)
    : std::runtime_error(Describe(cause, fileName)), m_cause(cause), m_fileName(std::move(fileName))
{
}

const char* ArchiveException::CauseText(Cause cause)
{
    switch (cause) {
    case None: return "no error";
    case Generic: return "archive error";
    case ReadOnly: return "archive is loading and cannot be written";
    case EndOfFile: return "unexpected end of file";
    case WriteOnly: return "archive is storing and cannot be read";
    case BadIndex: return "bad object or class tag";
    case BadClass: return "unknown or unexpected class";
    case BadSchema: return "unsupported class schema";
    }
    // Reached only by a value outside the enumerators.
    return "archive error";
}
