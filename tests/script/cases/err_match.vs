int f() { if 1) return 0; return 1; } // expect error: error syntax : (match)
