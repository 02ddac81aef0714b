extern float sin_rad(float x); // expect error: error : redefine identifier 'sin_rad'
