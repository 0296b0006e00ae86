#pragma once
// Starting the GL extension loader once the context is current.

// Loads the GL entry points. On failure prints "Failed to initialize GLEW" and "ERROR:<text>" and
// returns false.
bool InitGlExtensionLoader();

// The loader's text for a failure code; codes above 4 read as 4.
const char* GlewErrorText(int code);
