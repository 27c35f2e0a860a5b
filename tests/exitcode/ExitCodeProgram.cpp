// A program for tests that start programs: it ends with the exit code its
// one argument names (0 without one).
#include <cstdlib>

int main(int argc, char** argv)
{
    return argc > 1 ? std::atoi(argv[1]) : 0;
}
