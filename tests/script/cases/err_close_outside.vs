int f() { return 1; }
} // expect error: error syntax : no such statement outside function
