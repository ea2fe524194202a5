/* The entry Windows calls: the wide command line as UTF-8, handed to the game's main. */
#define WIN32_LEAN_AND_MEAN
#include <windows.h>
#include <stdlib.h>

/* Builds main's argv from the wide arguments the C runtime has already split, and returns 1
   without calling main if memory runs out. */
int main(int argc, char* argv[]);

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE previous, PWSTR commandLine, int show)
{
    (void)instance;
    (void)previous;
    (void)commandLine;
    (void)show;
    const int argc = __argc;
    /* The extra zeroed slot keeps argv[argc] null, as C requires. */
    char** argv = calloc((size_t)argc + 1, sizeof *argv);
    if (argv == NULL)
        return 1;
    for (int i = 0; i < argc; ++i) {
        /* The -1 makes the size count the terminator: "é" gives 3. */
        const int size = WideCharToMultiByte(CP_UTF8, 0, __wargv[i], -1, NULL, 0, NULL, NULL);
        /* A failed conversion becomes an empty string, so later arguments keep their index. */
        argv[i] = calloc(size > 0 ? (size_t)size : 1u, 1);
        if (argv[i] == NULL)
            return 1;
        if (size > 0)
            WideCharToMultiByte(CP_UTF8, 0, __wargv[i], -1, argv[i], size, NULL, NULL);
    }
    return main(argc, argv);
}
