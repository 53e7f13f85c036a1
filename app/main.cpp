#include <cstdio>
int main() {
    std::puts("thumbduel: the game is not built yet; ran an empty level headless.");
    return 0;
}
