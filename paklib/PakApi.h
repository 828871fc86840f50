#pragma once
// The C-style file API that every reader uses instead of the C run-time. Each call goes to the
// process-wide pak interface; without one it does what the C run-time (or the Windows call of the
// same purpose) does, over the disk. Names may use "\" or "/" and any case.
#include "paklib/PakInterfaceBase.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>

namespace paklib {

// The process-wide interface; null when none exists. Every module of the program links this one
// library, so one pointer serves the whole process.
PakInterfaceBase* pak_interface();

// Names that contain ":", begin with two backslashes or begin with "/" (absolute paths) are
// opened from disk without consulting the archives.
PakFile* pak_fopen(const std::string& name, const std::string& mode);
int pak_fclose(PakFile* file);                            // 0; a null file is ignored
int pak_fseek(PakFile* file, int32_t offset, int origin); // 0 start, 1 current, 2 end; 0 on success
int32_t pak_ftell(PakFile* file);
size_t pak_fread(void* buffer, size_t element_size, size_t count, PakFile* file); // whole elements read
int pak_fgetc(PakFile* file);                                                     // 0-255, or -1 at the end
uint16_t pak_fgetwc(PakFile* file);                                               // a UTF-16 unit, or 0xFFFF at the end
int pak_ungetc(int ch, PakFile* file);
int pak_feof(PakFile* file);
int pak_ferror(PakFile* file);
bool pak_folder_exists(const std::string& name);
bool pak_file_exists(const std::string& name);
bool pak_is_packed(const std::string& name);
FindHandle pak_find_first_file(const std::string& pattern, FindData& data); // INVALID_HANDLE_VALUE when nothing matches
bool pak_find_next_file(FindHandle handle, FindData& data);
bool pak_find_close(FindHandle handle);

// Copies a file that pak_file_exists finds to a new file on disk, in chunks of 262144 bytes.
// False when the source is missing, the target cannot be created or a write fails.
bool pak_extract_file(const std::string& source, const std::string& target);

// How a copy ended.
enum class CopyResult { copied, missing_source, read_error, write_error };
// Copies the open file to the sink in blocks of 262144 bytes to its end: a read error of the file
// or a sink that takes fewer bytes than it was given ends the copy with that result.
CopyResult copy_pak_file(PakFile* in, const std::function<size_t(const void* data, size_t size)>& sink);
// Copies a file (in the packages or on the disk) to a file on the disk through a temporary file
// beside the destination, which goes into place only when the whole file was copied. A missing
// source, a read error, a short write or a destination that cannot be made is logged and leaves
// no destination file (an existing one stays as it was).
CopyResult copy_file_to_disk(const std::string& source, const std::string& destination);

} // namespace paklib
