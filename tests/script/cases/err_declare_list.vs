int x 5; // expect error: error statement : declare variable
