// The font reader the GUI library's atlas builder calls, compiled here rather than taken from the
// system's library: the builder's calls land on this copy, which the sanitizers instrument and whose
// assertions are on, so a read past the buffer or a tripped assertion shows as a crash.
#include <stb_rect_pack.h>
#define STB_TRUETYPE_IMPLEMENTATION
#include <stb_truetype.h>
