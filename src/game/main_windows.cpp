// Program entry on Windows: the command line in UTF-8, the console it was started from, then the game's own main.
#include <SDL.h>
#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>


// The game is a windowed program, so a double-click opens no console. Started
// from one (cmd, PowerShell), its output (--help, --version, --keys, --verify)
// goes to that console; a caller that gave it a pipe or a file keeps them.
static void UseStartingConsole()
{
    HANDLE out = GetStdHandle(STD_OUTPUT_HANDLE);
    HANDLE err = GetStdHandle(STD_ERROR_HANDLE);
    bool given = (out != NULL && out != INVALID_HANDLE_VALUE) || (err != NULL && err != INVALID_HANDLE_VALUE);
    if (given || !AttachConsole(ATTACH_PARENT_PROCESS))
        return;
    if (freopen("CONOUT$", "w", stdout) == NULL || freopen("CONOUT$", "w", stderr) == NULL)
        return;
    // The console shows what the game prints, which is UTF-8.
    SetConsoleOutputCP(CP_UTF8);
}

// The wide command line as UTF-8, in storage of its own for the whole run.
static int Arguments(char**& argv)
{
    static char text[32768];
    static char* pointers[512];
    int argc = 0;
    size_t used = 0;
    for (int i = 0; i < __argc && argc < 511; i++) {
        if (!zw_Narrow(__wargv[i], text + used, (int)(sizeof text - used)))
            break;
        pointers[argc++] = text + used;
        used += strlen(text + used) + 1;
    }
    pointers[argc] = NULL;
    argv = pointers;
    return argc;
}

// The game reads data/ by relative path from its data folder; on Windows that
// is the folder the program is in, wherever it was started from (as the
// launcher names it on Linux). ZARVELL2_DATA_DIR set by the caller still wins.
static void DataBesideProgram()
{
    if (getenv("ZARVELL2_DATA_DIR") != NULL && getenv("ZARVELL2_DATA_DIR")[0] != '\0')
        return;
    wchar_t program[4096];
    DWORD n = GetModuleFileNameW(NULL, program, 4096);
    if (n == 0 || n >= 4096)
        return;
    wchar_t* slash = wcsrchr(program, L'\\');
    if (slash == NULL)
        return;
    *slash = L'\0';
    char folder[4096 * 3];
    if (zw_Narrow(program, folder, sizeof folder))
        setenv("ZARVELL2_DATA_DIR", folder, 1);
}

// Both entries lead to the game: the window's (double-click) and the console's (zarvell2-check).
static int Start()
{
    UseStartingConsole();
    SDL_SetModuleHandle(GetModuleHandle(NULL));
    DataBesideProgram();
    char** argv;
    int argc = Arguments(argv);
    return SDL_main(argc, argv);
}

int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR, int)
{
    return Start();
}

int wmain(int, wchar_t**)
{
    return Start();
}
