#pragma once
// The black skin: the desk's built-in pictures as Windows BMP files, so a
// user can copy the folder and edit the pictures of a skin of their own.
// Contract: UI-less, any single thread with a QGuiApplication alive (text in
// pictures needs fonts).
#include <QImage>

#include <filesystem>
#include <string>
#include <vector>

struct BlackskinPicture {
    std::string fileName;  // as the black skin's interface description names it
    QImage image;          // opaque; transparent parts painted in the skin's transparency colour
};

// Every built-in picture of the desk, in the order the folder lists them.
std::vector<BlackskinPicture> BlackskinPictures();

// Writes each picture as a 24-bit BMP into the folder (made with its parents);
// a file whose bytes would not change is left untouched. False on the first failure.
bool WriteBlackskin(const std::filesystem::path& folder, const std::vector<BlackskinPicture>& pictures);
