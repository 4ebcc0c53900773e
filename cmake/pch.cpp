// The precompiled headers' own translation unit (cmake/Kovlu.cmake): it holds nothing but them.
