float y = 2; // expect error: error statement : must assign const 'float' to variable
