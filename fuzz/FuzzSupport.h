#pragma once
// Helpers of the fuzz targets: a folder of this process for inputs that the parsers read from
// files, and the input written there. The folder goes away when the process ends normally.
#include <cstddef>
#include <cstdint>
#include <string>

namespace fuzzsupport {

// A fresh folder below the temporary folder, the same for every call of one process.
const std::string& work_folder();

// Writes the bytes to work_folder()/name (creating its folders) and returns the path.
std::string write_input(const std::string& name, const uint8_t* data, size_t size);

// The input as text.
inline std::string text(const uint8_t* data, size_t size)
{
    return std::string(reinterpret_cast<const char*>(data), size);
}

} // namespace fuzzsupport
