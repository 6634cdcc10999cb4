// A library that bears libcups's name and none of its functions, as a broken installation or a wrong file
// in the library path leaves it: the print test puts it where the program looks for libcups.so.2.

extern "C" int veltra_not_cups() { return 0; }
