#pragma once
// The loose-file list: the files and folders found below the executable's folder. While it is
// filled, a name that is neither in an archive nor on the list is missing without a disk look-up.
namespace paklib {

// Rebuilds the list when the program's pak interface exists and holds entries; otherwise leaves it
// as it is. Names containing ".svn", ".bak", "Thumbs.db" or "_prepared" are left out, with
// everything below such folders.
void scan_loose_files();
bool has_loose_file_list();

} // namespace paklib
