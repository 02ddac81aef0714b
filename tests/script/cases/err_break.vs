int f() { break; } // expect error: error 'break'
