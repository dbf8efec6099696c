#pragma once
#include <vector>

// Deletes every object of a list of owned pointers and empties the list
// (device lists, capture-device lists, voice lists).
template <class T>
void DeleteListObjects(std::vector<T*>& list)
{
    for (T* object : list)
        delete object;
    list.clear();
}
