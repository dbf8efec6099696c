/*
 * A plain value: a default-built location and one after Free() compare equal.
 */
#pragma once
#include <string>

// One named cue position of a media; position -1 marks a free slot.
class CLocation {
public:
    CLocation() = default;
    CLocation(int position, const std::string& name) : m_position(position), m_name(name) {}

    int GetPosition() const { return m_position; }
    void SetPosition(int position) { m_position = position; }
    const std::string& GetName() const { return m_name; }
    void SetName(const std::string& name) { m_name = name; }
    // Only the position decides, so SetPosition(-1) frees a slot even while it still holds a name.
    bool IsFree() const { return m_position == -1; }
    void Free()
    {
        m_position = -1;
        m_name.clear();
    }

    bool operator==(const CLocation&) const = default;

private:
    int m_position = -1;
    std::string m_name;
};
