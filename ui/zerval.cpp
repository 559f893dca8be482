// The program's entry: the application layer runs it, with the main window
// made here because only this end of the program may know the window.
#include <memory>

#include "main.h"
#include "zerval/app/start_up.h"

int main(int argc, char** argv) {
    LoadResources();
    return zerval::app::Run(argc > 0 ? argv[0] : nullptr, QStringLiteral(":/pictures/zerval.png"),
                            [] {
                                auto form = std::make_unique<TForm1>();
                                Form1 = form.get();
                                return std::unique_ptr<QWidget>(std::move(form));
                            });
}
