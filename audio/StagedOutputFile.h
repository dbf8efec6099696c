#pragma once
#include <string>

// An output file written under a temporary name beside its target and moved
// onto the target at the end, so work that cannot start (a missing encoder, a
// refused format) never touches a file that stood there, and a reader never
// sees half a file under the target's name. As the other saves do, the
// temporary file is held locked (flock) while its writer lives, and each new
// staging of a target first removes that target's temporary files nobody
// holds: a killed render leaves one only until the next one. User-interface thread.
class CStagedOutputFile {
public:
    CStagedOutputFile() = default;
    // Removes the temporary file unless it was committed.
    ~CStagedOutputFile();
    CStagedOutputFile(const CStagedOutputFile&) = delete;
    CStagedOutputFile& operator=(const CStagedOutputFile&) = delete;

    // Creates the empty temporary file in the target's folder; 0 when it cannot.
    int Begin(const std::string& target);
    const std::string& GetTarget() const { return m_target; }
    const std::string& GetTempPath() const { return m_temp; }
    // The open descriptor of the temporary file, for writers that append to it;
    // writers that open the path themselves close it first (CloseFd).
    int GetFd() const { return m_fd; }
    // 0 when closing reports an error (what was written may not be on disk).
    int CloseFd();
    // Closes and moves the temporary file onto the target; 1 when it is there.
    int Commit();
    // Closes and removes the temporary file.
    void Discard();

private:
    void ReleaseLock();

    std::string m_target;
    std::string m_temp;
    int m_fd = -1;
    // Holds the lock on the temporary file, whatever the writers do with m_fd.
    int m_lockFd = -1;
};
