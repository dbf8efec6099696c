#pragma once
#include <string>
#include <utility>

// One entry of the voice list: the name of a speech voice.
class CVoiceName {
public:
    explicit CVoiceName(std::string name) : m_name(std::move(name)) {}
    virtual ~CVoiceName() = default;

    std::string m_name;
};
