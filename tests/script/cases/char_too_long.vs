int f() { return 'abcde'; } // expect error: error : wrong '____' token
