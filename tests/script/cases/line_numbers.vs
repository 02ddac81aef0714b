int f() {
    return 1;
}

int g() { return x; } // expect error: error : undefine identifier 'x'
