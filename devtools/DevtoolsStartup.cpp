// The developers' tools' part of the program's start-up. The tools install their own hooks from
// the files beside this one; this file only gives the program's link its marker.

// The marker by which the program's link takes the library's registrations.
extern "C" const int velmora_devtools_startup = 1;
