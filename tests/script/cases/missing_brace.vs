int f(int x) {
    if (x) {
        return 1;
    return 0;
}
// expect error: error syntax : missing '}'
