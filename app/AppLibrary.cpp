// Anchor of the program's code library: the library always has one object,
// even while a subsystem folder holds no code yet.
namespace KelmioApp { int LibraryAnchor = 0; }
