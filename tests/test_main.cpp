#include "TemporaryHome.h"

int main (int argc, char** argv)
{
    // Passes the command line to runTestsInTemporaryHome and returns its result as the exit
    // status.
    return orbo::test::runTestsInTemporaryHome (argc, argv);
}
