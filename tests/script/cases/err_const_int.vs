int x = 1.5; // expect error: error statement : must assign const 'int' to variable
