int f() { return ; } // expect error: error syntax : (factor) === 59, 1023 ===
