int f() { continue; } // expect error: error 'continue'
