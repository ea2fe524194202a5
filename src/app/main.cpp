// The program: open the display, create the main window, run it until it closes.
#include <exception>

#include "app/Unit1.h"
#include "toolkit/Application.h"
#include "toolkit/Exception.h"

int main(int, char* argv[])
{
    kolvain::TApplication Application;
    try {
        Application.Initialize(argv[0]);
        Application.CreateForm<kolvain::TForm1>();
        Application.Run();
    } catch (const std::exception& error) {
        Application.ShowException(error);
        return 1;
    } catch (...) {
        Application.ShowException(kolvain::Exception(""));
        return 1;
    }
    return 0;
}
